#include "data/SongModel.h"

SongModel* SongModel::create() {
    auto* song = new SongModel();
    song->autorelease();
    return song;
}
