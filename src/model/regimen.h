#pragma once

class RegimenClass {
public:
};

