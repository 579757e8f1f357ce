#include "SalesModules.h"

void RegisterSalesModules()
{
}
