// Prints a block list as JSON, one object per block in list order, the way `beatmap inspect` shows it.
#pragma once

#include <string>
#include <vector>

#include "data/BlockAttribute.h"

std::string blockListToJson(const std::vector<BlockAttribute*>& blocks);
