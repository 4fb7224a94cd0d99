// A program of the engine and the platform alone. It does nothing; that it links at all shows that no
// engine code calls into the game.
int main() { return 0; }
