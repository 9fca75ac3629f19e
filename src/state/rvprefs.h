#pragma once

class RVPrefsClass {
public:
};

