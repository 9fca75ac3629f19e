#pragma once

class CalendarDayClass {
public:
};

