#pragma once

class PatientClass {
public:
};

