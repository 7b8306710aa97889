// novatrix: the updater that brendok writes next to itself and starts at every start.
int main() { return 0; }
