#pragma once

#include <array>
#include <map>
#include <string>

// The eight Opposite Values, numbered 0 to 7 ("^", "v", "i^", "iv", "j^", "jv", "k^", "kv").
using OppositeCode = int;

// Code to Opposite Value; each entry holds the single text.
extern const std::array<std::array<std::string, 1>, 8> code_table;
// Opposite Value to code, sign character and component index.
extern const std::map<std::string, OppositeCode> code_dic;
extern const std::map<std::string, std::string> sign_dic;
extern const std::map<std::string, int> result_dic;
// Component index to letter ("", "i", "j", "k").
extern const std::array<std::string, 4> mag_table;
extern const std::map<int, std::string> opp_dic;

// True when `text` is one of the eight Opposite Values.
bool is_opposite_value(const std::string& text);

// The Opposite Value of component `component` with sign character `sign` ("^" or "v").
std::string opposite_of(int component, const std::string& sign);

// The other sign: "^" <-> "v"; a blank or empty sign stays as it is.
std::string turn_sign(const std::string& sign);
