#pragma once

class ToleranceClass {
public:
};

