// The benchmarks run from build/bench: the modules (the atlas among them) are
// found in the build folder, as the test programs find them.
extern "C" const char* zk_test_module_dir() { return ZK_MODULE_BUILD_DIR; }
