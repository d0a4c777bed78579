// The networked player's 68 value fields as its reflection lists and
// captures them: all its own, in declaration order.
#pragma once

#include <array>

namespace orv::test {

// Gives the names as one compile-time array from which the expected capture keys are built, so
// their order is compared as well as their spelling. The size is written out: a name too many
// fails to compile, while a name too few leaves a null pointer at the end. NetPlayerKeys treats a
// name it does not list as a 32-bit number, so a field of another width needs an entry there too.
inline constexpr std::array<const char*, 68> kNetPlayerFieldNames = {
    "Kind15Word", "Kind14And15Turn", "UpkeepMinutes", "UpkeepPayments", "AutomationPhase", "FleetWord",
    "TaskWord", "OneTimeUnlock", "LocationJobTimer", "LocationStatesWord", "BoundTarget", "BoundTargetTime",
    "ExpeditionStage", "HomeStage", "ServerSlot", "CurrentSlot", "SlotCount", "ExpeditionMode", "Cargo",
    "ActivityWord", "UnlockedLocations", "DoneMask", "DemolitionWord", "BaseTile", "MapTierWord", "StorageTier",
    "Kind18Word", "Kind17Word", "Kind16Word", "Kind14Word", "Kind13Word", "WorkerCount", "Worker2Job",
    "Worker2Work", "BaseCoreWord", "MainFacilityLevel", "MainFacilityLevelUpWork", "Worker1Job", "Worker1Work",
    "MainFacilityTile", "MainFacilityWord", "Kind8Tile", "Kind8Work", "Kind7Tile", "Kind7Work", "Kind7Paused",
    "Kind7Stock", "Kind7Step", "Kind6Tile", "Kind6Work", "Kind6Paused", "Kind6Stock", "Kind6Step", "SiteSeed",
    "Worker0Site", "Worker0SiteWork", "HomeTile", "HomeWork", "DateCode", "DayCountdown", "SnapshotCounter",
    "StateStamp", "AckStamp", "MainStock", "BaseLevel", "LevelUpWork", "Paused", "ActionResult"};

}  // namespace orv::test
