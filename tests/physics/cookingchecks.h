#pragma once
// What failed cookings print, under the given source file's name.
#include <string>

// A triangle mesh: the cooking's own check, then the description's validity
// check.
void expectCookingAssertionsInOrder(const std::string& printed, const std::string& sourceFile);
// A convex mesh: the mesh check, and nothing made after the missing mesh.
void expectConvexCookingStopsAtTheMesh(const std::string& printed, const std::string& sourceFile);
