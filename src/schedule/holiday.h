#pragma once

class MyDateClass {
public:
};

class HolidayClass {
public:
};

