triggers
{
	font [-1]
	Init [()
	{
	}]
	Checkpoint [()
	{
		if (font = -1) { font = AddFont(screenHeight * 28 / 480, 0, 700, 1, false, "Arial"); }
		DrawText(font, "Checkpoint", 20, screenHeight / 8, 255, 230, 120, 255);
	}]
}
