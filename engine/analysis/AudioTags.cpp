/*
 * Opens a song through TagLib and copies its title, artist and one embedded picture into an
 * AudioTags value. The text comes through TagLib's common tag interface, but pictures need the
 * concrete file class, so read() tests the opened file's type and hands its tag to the matching
 * picture helper. ID3v2 frames have their own helper, while FLAC blocks and Xiph comments share
 * pictureOfList. A helper that finds nothing leaves the picture fields as they were.
 */
#include "engine/analysis/AudioTags.h"

#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/tag.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

#include <cstdio>

#include "engine/base/Log.h"

namespace engine {
namespace analysis {

namespace {

// Trims bytes after conversion to UTF-8, which cannot split a character because multi-byte
// sequences hold no ASCII bytes. "  Song \n" gives first 2 and last 5, so four bytes from index 2
// are kept.
std::string trimmed(const TagLib::String& text) {
    std::string s = text.to8Bit(true);
    const size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const size_t last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

// Copies the bytes out, since TagLib's data goes away with the FileRef when read() returns.
void take(AudioTags& tags, const TagLib::ByteVector& data, const TagLib::String& mime) {
    tags.picture.assign(data.data(), data.data() + data.size());
    tags.pictureMime = mime.to8Bit(true);
}

void pictureOfId3(TagLib::ID3v2::Tag* tag, AudioTags& tags) {
    if (!tag) return;
    const TagLib::ID3v2::FrameList& frames = tag->frameListMap()["APIC"];
    const TagLib::ID3v2::AttachedPictureFrame* chosen = nullptr;
    for (const TagLib::ID3v2::Frame* frame : frames) {
        const auto* picture = dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame*>(frame);
        if (!picture || picture->picture().isEmpty()) continue;
        // The first non-empty picture is a fallback that a front cover replaces: back, front,
        // front yields the second.
        if (!chosen || picture->type() == TagLib::ID3v2::AttachedPictureFrame::FrontCover) chosen = picture;
        if (picture->type() == TagLib::ID3v2::AttachedPictureFrame::FrontCover) break;
    }
    if (chosen) take(tags, chosen->picture(), chosen->mimeType());
}

void pictureOfList(const TagLib::List<TagLib::FLAC::Picture*>& pictures, AudioTags& tags) {
    const TagLib::FLAC::Picture* chosen = nullptr;
    for (const TagLib::FLAC::Picture* picture : pictures) {
        if (!picture || picture->data().isEmpty()) continue;
        if (!chosen || picture->type() == TagLib::FLAC::Picture::FrontCover) chosen = picture;
        if (picture->type() == TagLib::FLAC::Picture::FrontCover) break;
    }
    if (chosen) take(tags, chosen->data(), chosen->mimeType());
}

void pictureOfXiph(TagLib::Ogg::XiphComment* comment, AudioTags& tags) {
    if (comment) pictureOfList(comment->pictureList(), tags);
}

}  // namespace

AudioTags AudioTags::read(const std::string& path) {
    AudioTags tags;
    // Read by content, not by name: a player's file may carry any name.
    TagLib::FileRef ref(path.c_str(), false);
    if (ref.isNull()) {
        log("analysis/AudioTags: no tag reader knows \"%s\"", path.c_str());
        return tags;
    }
    if (const TagLib::Tag* tag = ref.tag()) {
        tags.title = trimmed(tag->title());
        tags.artist = trimmed(tag->artist());
    }
    TagLib::File* file = ref.file();
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file)) {
        pictureOfId3(mpeg->ID3v2Tag(), tags);
    } else if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(file)) {
        pictureOfList(flac->pictureList(), tags);
        // FLAC's own picture blocks win; the Xiph comment is searched when they gave no bytes.
        if (tags.picture.empty()) pictureOfXiph(flac->xiphComment(), tags);
    } else if (auto* vorbis = dynamic_cast<TagLib::Ogg::Vorbis::File*>(file)) {
        pictureOfXiph(vorbis->tag(), tags);
    } else if (auto* opus = dynamic_cast<TagLib::Ogg::Opus::File*>(file)) {
        pictureOfXiph(opus->tag(), tags);
    } else if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(file)) {
        // Any other file type keeps its title and artist and gets no picture.
        pictureOfId3(wav->ID3v2Tag(), tags);
    }
    return tags;
}

}  // namespace analysis
}  // namespace engine
