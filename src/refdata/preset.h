#pragma once

class PresetClass {
public:
};

