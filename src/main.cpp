// talven: analysis and control of Boolean networks.
// The run is one straight sequence of phases; each ends the process with exit() when it fails.
int main() { return 1; }
