// The entry point of a level's link check: the level's objects are linked whole around it, so the
// check links only when every call they make lands on their own level or one below.
int main() { return 0; }
