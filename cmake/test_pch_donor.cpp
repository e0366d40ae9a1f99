// Donor of the suites' shared precompiled headers: built with the suites' own flags, never run.
int main() { return 0; }
