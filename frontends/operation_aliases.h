#pragma once

#include <map>
#include <string>

// The names and short forms of the named operations, mapped to their names, as both editions
// take them ("MR" and "mr" included: the batch edition maps them to refuse "Mr" by name).
const std::map<std::string, std::string>& named_operation_aliases();
