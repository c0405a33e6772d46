// The world's best record of one record type.
#pragma once

struct WorldBestRecordModel {
    int type = 0;
    int bestRecord = 0;
    bool operator==(const WorldBestRecordModel& o) const { return type == o.type && bestRecord == o.bestRecord; }
};
