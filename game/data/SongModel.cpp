/*
 * Builds default song records and hands them out already autoreleased.
 */
#include "data/SongModel.h"

SongModel* SongModel::create() {
    auto* song = new SongModel();
    return engine::autoreleased(song);
}
