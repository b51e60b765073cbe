// Test assembly: a shared object without the registration function.
extern "C" int ScriptBareAssemblyAnswer() { return 42; }
