// The test programs run from build/tests: they find the modules where the
// build puts them.  The installed programs have no such place to look.
extern "C" const char* zk_test_module_dir() { return ZK_MODULE_BUILD_DIR; }
