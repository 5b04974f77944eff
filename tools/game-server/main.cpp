// Local game server entry: replaced by the server.
int main() { return 0; }
