/*
 * Builds the records that answers display, from a vector or from pieces of text.
 */
#include "operations/shown.h"

#include "tolmark/render.h"

namespace tolmark {

Shown show_vector(ComponentVector& vector, int dim, Shown::Kind kind) {
    Shown shown;
    shown.kind = kind;
    // Copied first, because rendering rounds the vector in place.
    shown.unrounded = vector;
    if (in_range(vector)) {
        shown.text = render_vector(vector, dim);
    } else {
        vector = cleared_vector();
        shown.text = out_of_range_text;
        shown.out_of_range = true;
    }
    shown.vector = vector;
    return shown;
}

Shown shown_line(std::initializer_list<std::string> pieces) {
    Shown shown;
    for (const std::string& piece : pieces) {
        // Compares addresses, not text, so a later piece equal to the first still gets its blank.
        if (&piece != pieces.begin())
            shown.text += ' ';
        shown.text += piece;
    }
    return shown;
}

}  // namespace tolmark
