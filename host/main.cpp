// Program entry: hands the engine its options and returns its exit code.
#include "brennik/host.hpp"
#include "host/host.hpp"

int main(int argc, char** argv) {
  brennik::HostOptions options = orv::host::BuildHostOptions(false);
  options.scriptAssemblyPath = orv::host::kScriptAssemblyPath;
  options.configure = &orv::host::Configure;
  return brennik::Main(argc, argv, options);
}
