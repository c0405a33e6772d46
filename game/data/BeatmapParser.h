// Turns a beatmap (Base64 text of a JSON document of note tokens on two tracks) into the time-ordered
// block list a run spawns its pillars from. Free-standing so the data layer and the tools share it.
#pragma once

#include <string>
#include <vector>

#include "data/BlockAttribute.h"

/// Ticks of one duration letter (G 256 ... O 1, P 0, Q 512); 0 for any other character.
int durationTicks(char letter);

struct NoteToken {
    std::string name;
    long long ticks = 0;
};

/// Reads one track token: the note name up to the first "[", then duration letters inside brackets.
NoteToken readNoteToken(const std::string& token);

/// Reads both tracks of a beatmap's JSON text. Each record comes with one reference owned by the caller.
/// `mainUnits` / `secondUnits` receive where each track's cursor ended, rests included. Answers false
/// (and no records) for a JSON syntax error, a root that is not an object, or a unit that is not positive.
/// The text is parsed in place: pass it moved where the caller no longer needs it.
bool parseBeatmapTracks(std::string jsonText, float unitSeconds, std::vector<BlockAttribute*>& main,
                        std::vector<BlockAttribute*>& second, float* mainUnits = nullptr, float* secondUnits = nullptr);

/// Merges the two tracks into one list: each main block takes the second-track notes inside its span
/// (both ends inclusive), earlier second notes stand on their own, those after the last main block are
/// dropped. Takes over the references of both inputs (they are left empty); the result owns one each.
std::vector<BlockAttribute*> mergeBeatmapTracks(std::vector<BlockAttribute*>& main,
                                                std::vector<BlockAttribute*>& second, float unitSeconds);

/// Decodes, parses and merges a beatmap asset's text. `ok` (optional) tells whether the text was a valid
/// beatmap; a failure answers an empty list. The caller owns one reference per record.
std::vector<BlockAttribute*> parseBeatmapText(const std::string& base64Text, float unitSeconds, bool* ok);

/// Drops the caller's reference of every record and empties the list.
void releaseBlockList(std::vector<BlockAttribute*>& blocks);
