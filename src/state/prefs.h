#pragma once

class PrefsClass {
public:
};

