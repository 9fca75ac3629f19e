#pragma once

class IsoEffectClass {
public:
};

