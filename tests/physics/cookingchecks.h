#pragma once
// What a failed triangle-mesh cooking prints: the cooking's own check, then
// the description's validity check, both under the given source file's name.
#include <string>

void expectCookingAssertionsInOrder(const std::string& printed, const std::string& sourceFile);
