#pragma once
// The chain of econ/screening.h for one deposit as one plain function, every
// lookup made where it is needed and every term worked out in place: the
// reference that the tests compare the prepared chain (ScreeningPlan,
// CostDeposit, RevenueOf, ValueOf) with, bit for bit.

#include "econ/scenario.h"
#include "econ/screening.h"

namespace econ {

DepositResult ScreenDepositPlainly(const Scenario& scenario, const DepositInput& deposit,
                                   double price_factor);

}  // namespace econ
