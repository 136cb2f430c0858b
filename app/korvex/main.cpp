#include <cstdio>
int main() { std::puts("{\"result\":\"started\"}"); return 0; }
