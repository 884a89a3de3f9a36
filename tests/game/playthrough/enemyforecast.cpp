/*
 * Advances a copy of an enemy's patrol. A line patrol steps towards its end and swaps its ends on
 * arrival. A circle patrol turns its angle by speed times frame time.
 */
#include "enemyforecast.h"

#include <cmath>
#include <utility>

#include "game/enemy.h"
#include "game/straightline.h"

namespace {
const double kTwoPi = 6.283185307179586;
}

EnemyForecast::EnemyForecast(const Enemy& enemy)
    : position_(enemy.getPosition()), start_(enemy.start), end_(enemy.end), speed_(enemy.speed),
      angle_(enemy.angle), radius_(enemy.radius), circle_(enemy.circleMode), reverse_(enemy.reverse) {}

void EnemyForecast::step(double frameSeconds) {
    if (!circle_) {
        if (stepTowards(position_, end_, speed_, frameSeconds)) std::swap(start_, end_);
        return;
    }
    // Subtracting the old offset recovers the centre, so the offset for the new angle is added to
    // that same centre.
    position_.x = static_cast<float>(position_.x - std::sin(angle_) * radius_);
    position_.z = static_cast<float>(position_.z - std::cos(angle_) * radius_);
    const float turn = static_cast<float>(frameSeconds * speed_);
    angle_ = reverse_ ? angle_ - turn : angle_ + turn;
    // At most one turn is added or removed per step.
    if (angle_ >= kTwoPi) angle_ -= kTwoPi;
    if (angle_ < 0.0) angle_ += kTwoPi;
    position_.x = static_cast<float>(position_.x + std::sin(angle_) * radius_);
    position_.z = static_cast<float>(position_.z + std::cos(angle_) * radius_);
}

