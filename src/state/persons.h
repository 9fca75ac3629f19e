#pragma once

class PersonClass {
public:
};

class PersonsListClass {
public:
};

