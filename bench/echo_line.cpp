// The least a C++ program reading a request can do: read a line and print it. The batch
// edition's start-up is measured against it (bench/batch_multiply.sh).
#include <iostream>
#include <string>

int main() {
    std::string line;
    std::getline(std::cin, line);
    std::cout << line << '\n';
}
