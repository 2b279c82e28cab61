// multiply DIMENSION OPERATOR OPERAND: the product of two values as the calculator shows it.
//     $ multiply 2 '3^ 2i^' '2iv'
//     4^ + 6iv
#include <iostream>
#include <string>

#include "tolmark/check_input.h"
#include "tolmark/engine.h"
#include "tolmark/refusal.h"

int main(int argc, char** argv) {
    // A wrong number of arguments leaves the text empty, so the test below refuses it together
    // with a bad dimension, and argv[1] is read only when it exists. The length test refuses "12",
    // whose first character alone would pass.
    const std::string dimension = argc == 4 ? argv[1] : "";
    if (dimension.size() != 1 || dimension[0] < '1' || dimension[0] > '4') {
        std::cerr << "usage: multiply DIMENSION(1-4) OPERATOR OPERAND\n";
        return 2;
    }
    tolmark::Session session;
    session.dimension = dimension[0] - '0';
    tolmark::Request request;
    request.operation = tolmark::Operation::multiply;
    // i is the position in argv: 2 is the operator, 3 the operand. The first refused line ends the
    // program, before anything is calculated.
    for (const int i : {2, 3}) {
        const tolmark::CheckedLine line =
            tolmark::check_input(argv[i], {request.operation, session.dimension, i == 2});
        if (line.refusal) {
            std::cerr << tolmark::console_message(*line.refusal) << '\n';
            return 1;
        }
        (i == 2 ? request.operator_terms : request.operand_terms) =
            tolmark::read_terms(line.texts).terms;
    }
    for (const tolmark::Shown& shown : tolmark::calculate(request, session).shown)
        std::cout << shown.text << '\n';
}
