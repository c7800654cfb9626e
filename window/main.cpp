#include "PlannerApplication.h"

int main(int argc, char** argv)
{
    return plannerMain(argc, argv);
}
