#include "data/BlockAttribute.h"

BlockAttribute* BlockAttribute::create(float time, float length, const std::string& str, float lengthTime) {
    auto* attribute = new BlockAttribute();
    attribute->setBlockTime(time);
    attribute->setBlockLength(length);
    attribute->setBlockStr(str);
    attribute->setBlockLengthTime(lengthTime);
    return engine::autoreleased(attribute);
}

BlockAttribute::~BlockAttribute() {
    for (BlockAttribute* second : m_secondAttributes) second->release();
}

void BlockAttribute::setSecondAttribute(BlockAttribute* attribute) {
    if (!attribute) return;
    attribute->retain();
    m_secondAttributes.push_back(attribute);
}
