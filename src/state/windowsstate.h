#pragma once

class WindowsStateClass {
public:
};

