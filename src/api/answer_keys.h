#pragma once

#include <array>
#include <string_view>

namespace tolmark::api {

// The keys of an answer object, in the order it is written, with what the OpenAPI document
// says of each: the one list of them, so that the document, the answer object and its text
// cannot part. Both of the latter are written by walking this list.
enum class AnswerKind { text, flag, number, texts, refusals, vectors, code };

// What each key holds, for the code that writes it.
enum class AnswerItem {
    answer,
    result,
    memory,
    refused,
    out_of_range,
    messages,
    lines,
    refusals,
    vectors,
    counter,
    not_found,
};

struct AnswerKey {
    AnswerItem item;
    std::string_view name;
    AnswerKind kind;
    std::string_view description;
    bool always = true;  // in every answer; else only where it applies
};

inline constexpr std::array<AnswerKey, 11> answer_keys = {{
    {AnswerItem::answer, "answer", AnswerKind::text, "The batch edition's answer line."},
    {AnswerItem::result, "result", AnswerKind::text, "The result; empty when refused."},
    {AnswerItem::memory, "memory", AnswerKind::text, "The memory to send with the next request."},
    {AnswerItem::refused, "refused", AnswerKind::flag, "Whether the request was refused."},
    {AnswerItem::out_of_range, "out_of_range", AnswerKind::flag,
     "A result or memory too large to hold."},
    {AnswerItem::messages, "messages", AnswerKind::texts,
     "The refusals' messages, or the lines shown."},
    {AnswerItem::lines, "lines", AnswerKind::texts, "Lines shown before the answer line."},
    {AnswerItem::refusals, "refusals", AnswerKind::refusals,
     "Why the request was refused, in the order of the checks."},
    {AnswerItem::vectors, "vectors", AnswerKind::vectors,
     "Signed components of the values the request took and gave; a Counter and a value too "
     "large to hold have none."},
    {AnswerItem::counter, "counter", AnswerKind::number,
     "The Operator when it is a Counter (a plain number).", false},
    {AnswerItem::not_found, "not_found", AnswerKind::code,
     "The refusal table's code of what the operation did not find although the request was "
     "sound (no_quotient, no_root); the lines say it in words.",
     false},
}};

}  // namespace tolmark::api
