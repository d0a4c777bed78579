// A script reload while online: the fresh director and the fresh networked
// player take the old ones' places for the network too, so the server's
// next state is mirrored into the game, a lost connection reaches the fresh
// director, and nothing raised on the way.
#include <gtest/gtest.h>

#include <string>

#include "online/online_game.hpp"

namespace orv::test {
namespace {

// One snapshot of the given stamp with the main stock at `stock`.
void Snapshot(OnlineGame& g, uint64_t stamp, int32_t stock) {
  net::PayloadWriter w;
  w.UInt64(stamp);
  for (int n = 2; n <= 32; ++n) {
    if (n == 5 || n == 18 || n == 23) w.Bool(false);
    else w.Int32(n == 2 ? stock : n == 3 ? 1 : 0);
  }
  g.Send(kStateSnapshotId, w);
  g.Frame();
}

TEST(OnlineReload, TheNextStateIsMirroredIntoTheFreshDirectorThroughTheFreshPlayer) {
  OnlineGame g;
  g.Frame();
  g.HandOver();
  g.Frame();
  g.AcceptAndSpawn();
  g.Frame();
  Snapshot(g, 41, 200);
  scr::GameDirector* before = g.director();
  ASSERT_EQ(before->State->MainStock, 200);
  scr::NetPlayer* oldPlayer = before->LocalPlayer;
  ASSERT_NE(oldPlayer, nullptr);

  g.Do("reload\n");
  scr::GameDirector* d = g.director();
  ASSERT_NE(d, before) << "the director was replaced";
  bk::ObjectHeader* attached = nullptr;
  for (const auto& o : g.run().engine().sceneManager().Active()->objects())
    for (const brennik::AttachedScript& s : o->scripts)
      if (s.object->type == rt::TypeTable[ty::NetPlayer]) attached = s.object;
  ASSERT_NE(attached, nullptr);
  EXPECT_NE(attached, oldPlayer) << "the player was replaced";
  EXPECT_EQ(d->LocalPlayer, attached) << "the director holds the player in its place";

  Snapshot(g, 42, 300);
  EXPECT_EQ(d->State->MainStock, 300);
  EXPECT_EQ(d->SnapshotsSeen, 2);

  // The director's own handlers reach the fresh director too.
  g.link().End();
  g.Frame();
  EXPECT_EQ(d->ReconnectPending, 1);
  EXPECT_EQ(d->LocalPlayer, nullptr);
  EXPECT_EQ(g.Status(), LitText(lit::ConnectionLostText));
  for (const std::string& line : g.run().log()) EXPECT_EQ(line.find("raised"), std::string::npos) << line;
}

}  // namespace
}  // namespace orv::test
