// Program entry: hands the engine its options and returns its exit code.
#include "brennik/host.hpp"

int main(int argc, char** argv) {
  brennik::HostOptions options;
  options.scriptAssemblyPath = "Scripts/Orvandel.Scripts.dll";
  return brennik::Main(argc, argv, options);
}
