/*
 * Holds the lookup tables that translate an Opposite Value between its text, code, sign and
 * component, with small helpers over them. The tables must agree on one numbering, in which code /
 * 2 is the component and an odd code means "v".
 */
#include "values/opposite_values.h"

const std::array<std::array<std::string, 1>, 8> code_table = {
    {{"^"}, {"v"}, {"i^"}, {"iv"}, {"j^"}, {"jv"}, {"k^"}, {"kv"}}};

const std::map<std::string, OppositeCode> code_dic = {{"^", 0},  {"v", 1},  {"i^", 2}, {"iv", 3},
                                                      {"j^", 4}, {"jv", 5}, {"k^", 6}, {"kv", 7}};

const std::map<std::string, std::string> sign_dic = {{"^", "^"},  {"v", "v"},  {"i^", "^"},
                                                     {"iv", "v"}, {"j^", "^"}, {"jv", "v"},
                                                     {"k^", "^"}, {"kv", "v"}};

const std::map<std::string, int> result_dic = {{"^", 0},  {"v", 0},  {"i^", 1}, {"iv", 1},
                                               {"j^", 2}, {"jv", 2}, {"k^", 3}, {"kv", 3}};

const std::array<std::string, 4> mag_table = {"", "i", "j", "k"};

const std::map<int, std::string> opp_dic = {{0, ""}, {1, "i"}, {2, "j"}, {3, "k"}};

bool is_opposite_value(const std::string& text) {
    return code_dic.count(text) != 0;
}

// Component 0 has an empty letter, so its Opposite Value is the bare sign: (0, "v") gives "v", (2,
// "v") gives "jv".
std::string opposite_of(int component, const std::string& sign) {
    return mag_table[component] + sign;
}

std::string turn_sign(const std::string& sign) {
    if (sign == "^")
        return "v";
    if (sign == "v")
        return "^";
    return sign;
}
