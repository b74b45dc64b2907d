// The executable: options, window or headless, the frame loop.
int main() { return 0; }
