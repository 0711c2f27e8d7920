// The entry point of the layer-check programs: each links one layer of the
// program, whole, with the layers below it, and is never run.
int main() { return 0; }
