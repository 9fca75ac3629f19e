#pragma once

class HelpClass {
public:
};

