#include "services/planevents.h"

PlanEvents &PlanEvents::Get() {
  static PlanEvents hub;
  return hub;
}
