// TEMPORARY: the asset generator.
int main() { return 0; }
