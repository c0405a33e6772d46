/*
 * Makes a song current and then runs the caller's callback, either within the call or later from
 * the download layer's finish callback. Both paths set the song first, so `started` already finds
 * the new one.
 */
#include "screens/SongStarter.h"

#include "data/GameData.h"
#include "data/SongFiles.h"
#include "engine/base/Log.h"
#include "screens/DownLoadLayer.h"

DownLoadLayer* SongStarter::start(int songId, engine::Node* parent, Started started) {
    GameData* data = GameData::getInstance();
    if (data->IsNeedDownLoad(songId) != 1) {
        data->setCurSong(songId);
        if (started) started();
        return nullptr;
    }
    // Here the current song stays as it was and `started` is not run.
    if (!parent) {
        engine::log("screens/SongStarter: song %d must be downloaded and there is no scene to show it in", songId);
        return nullptr;
    }
    DownLoadLayer* download = DownLoadLayer::create();
    download->setName("mDownLoadLayer");
    download->setSongStr(SongFiles::fileName(songId));
    download->setSongID(songId);
    // Only the callback is kept: whoever asked may be gone by the time the file is in.
    download->setFinishCallback([songId, started = std::move(started)](engine::Ref*) {
        GameData::getInstance()->setCurSong(songId);
        if (started) started();
    });
    parent->addChild(download, kDownloadZ);
    return download;
}
