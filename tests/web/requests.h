#pragma once

// Requests for the web and bulk tests: random requests of every operation, the JSON body of
// eleven lines, and what the real batch edition prints for them.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "tolmark/fields.h"

namespace test_requests {

// What `program` prints for the lines on its standard input: run as its own process.
inline std::string run_program(const char* program, const std::vector<std::string>& lines) {
    char input_path[] = "/tmp/tolmark-web-test-XXXXXX";
    const int input = mkstemp(input_path);
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    if (input < 0 || write(input, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        throw std::runtime_error("cannot write the batch input");
    lseek(input, 0, SEEK_SET);
    unlink(input_path);
    int output[2];
    if (pipe(output) != 0)
        throw std::runtime_error("cannot make a pipe");
    const pid_t child = fork();
    if (child == 0) {
        dup2(input, STDIN_FILENO);
        dup2(output[1], STDOUT_FILENO);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(input);
    close(output[1]);
    std::string printed;
    char buffer[4096];
    ssize_t n;
    while ((n = read(output[0], buffer, sizeof buffer)) > 0)
        printed.append(buffer, static_cast<size_t>(n));
    close(output[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return printed;
}

// What the batch edition prints for the eleven lines.
inline std::string run_batch(const std::vector<std::string>& lines) {
    return run_program(TOLMARK_BATCH, lines);
}

// The JSON body with the fields that are not empty, in the batch edition's order.
inline std::string body_of(const std::vector<std::string>& lines) {
    nlohmann::json body = nlohmann::json::object();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i].empty())
            body[std::string(tolmark::field_table[i].name)] = lines[i];
    }
    return body.dump();
}

// Requests of every operation in every dimension, with values of random terms and, now and
// then, a field that the operation does not take or a term that is not valid.
class RandomRequests {
  public:
    explicit RandomRequests(unsigned seed) : random_(seed) {}

    std::vector<std::string> next() {
        static const char* const operations[] = {"+",     "*",        "/",          "Root", "Dot",
                                                 "Cross", "Rotation", "Rotication", "M+",   "Mc",
                                                 "FlipM", "d",        "C",          "rc",   "f"};
        const int dim = pick(1, 3);
        const std::string operation = operations[pick(0, std::size(operations) - 1)];
        std::vector<std::string> lines(11);
        lines[0] = std::to_string(dim);
        lines[1] = operation;
        if (operation == "Root") {
            lines[4] = value(dim);
            // Cube roots in R3 search for a long time; the table covers one.
            lines[5] = std::to_string(dim == 3 ? 2 : pick(2, 5));
        } else if (operation == "Rotation" || operation == "Rotication" || operation == "rc") {
            lines[6] = pick(0, 2) == 0 ? "" : value(dim);
            lines[7] = value(dim);
            lines[8] = std::to_string(pick(0, 360)) + (pick(0, 1) ? "^" : "v");
        } else if (operation == "M+" || operation == "Mc" || operation == "FlipM" ||
                   operation == "f") {
            lines[9] = value(dim);
            lines[10] = pick(0, 3) == 0 ? "" : value(dim);
        } else {
            lines[2] = pick(0, 5) == 0 ? std::to_string(pick(1, 9)) : value(dim);
            lines[3] = value(dim);
        }
        if (pick(0, 9) == 0)
            lines[pick(2, 8)] = value(dim);  // perhaps a field the operation does not take
        if (pick(0, 4) == 0)
            lines[10] = value(dim);
        return lines;
    }

  private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    std::string term(int dim) {
        static const char* const components[] = {"", "i", "j", "k"};
        std::string magnitude = std::to_string(pick(0, 20));
        if (pick(0, 3) == 0)
            magnitude += "." + std::to_string(pick(0, 99));
        const int component = pick(0, 19) == 0 ? 3 : pick(0, dim - 1);  // now and then too high
        const char* sign = pick(0, 29) == 0 ? "" : (pick(0, 1) ? "^" : "v");
        return magnitude + components[component] + sign;
    }

    std::string value(int dim) {
        std::string text = term(dim);
        const int terms = pick(0, 3);
        for (int i = 0; i < terms; ++i)
            text += (pick(0, 2) == 0 ? " + " : " ") + term(dim);
        return text;
    }

    std::mt19937 random_;
};


}  // namespace test_requests
