#pragma once

class QelClass {
public:
};

