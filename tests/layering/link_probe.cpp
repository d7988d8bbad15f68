// Linked with every object of one layer's library and only the layers below it: the
// link fails when the layer calls anything defined in a layer above it. Never run.
int main() { return 0; }
