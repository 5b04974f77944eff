// Platform entry: replaced by the host loop.
int main() { return 0; }
