// Where the parts of a song row stand (cover, titles, badges, buttons, stars, the download mark), how wide
// its texts may be, and how an icon and a label share a button, left to right, or mirrored in a right-to-left language
// the way the settings rows are. The row's builder makes the parts; place() puts them, again after every reuse of the
// row and every change of language.
#pragma once

namespace engine {
class Node;
}

class SongRowLayout {
public:
    /// Puts every part found among the children of the row's background `bg` (missing ones are skipped).
    static void place(engine::Node* bg);
    /// Lays an icon and a label out as one pair centred on `button`, `gap` apart: the icon first in the
    /// reading order (on the right in a right-to-left language).
    static void centrePair(engine::Node* button, engine::Node* icon, engine::Node* label, float gap);
    /// Keeps a label within `maxWidth` (long titles, long translations); never enlarges. A localised label
    /// shrinks its font, so it stays fitted when the language changes; other nodes are scaled.
    static void fitWidth(engine::Node* label, float maxWidth);
    /// The row's titles end before its category badge, its author before the row's edge.
    static void fitLabels(engine::Node* bg);
};
