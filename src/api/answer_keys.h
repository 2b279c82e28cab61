#pragma once

#include <array>
#include <string_view>

namespace tolmark::api {

// The keys of an answer object, in the order answer_object() writes them, with what the
// OpenAPI document says of each: the one list of them, so that the two cannot part.
enum class AnswerKind { text, flag, number, texts, refusals, vectors, code };

struct AnswerKey {
    std::string_view name;
    AnswerKind kind;
    std::string_view description;
    bool always = true;  // in every answer; else only where it applies
};

inline constexpr std::array<AnswerKey, 11> answer_keys = {{
    {"answer", AnswerKind::text, "The batch edition's answer line."},
    {"result", AnswerKind::text, "The result; empty when refused."},
    {"memory", AnswerKind::text, "The memory to send with the next request."},
    {"refused", AnswerKind::flag, "Whether the request was refused."},
    {"out_of_range", AnswerKind::flag, "A result or memory too large to hold."},
    {"messages", AnswerKind::texts, "The refusals' messages, or the lines shown."},
    {"lines", AnswerKind::texts, "Lines shown before the answer line."},
    {"refusals", AnswerKind::refusals, "Why the request was refused, in the order of the checks."},
    {"vectors", AnswerKind::vectors,
     "Signed components of the values the request took and gave; a Counter and a value too "
     "large to hold have none."},
    {"counter", AnswerKind::number, "The Operator when it is a Counter (a plain number).", false},
    {"not_found", AnswerKind::code,
     "The refusal table's code of what the operation did not find although the request was "
     "sound (no_quotient, no_root); the lines say it in words.",
     false},
}};

}  // namespace tolmark::api
