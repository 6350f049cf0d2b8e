Target {
  health [1000]
  hit [(amount, factor) {
    health = health - amount * factor;
    if (health < 0) {
      health = 1000;
    }
    return toInt(health);
  }]
}
